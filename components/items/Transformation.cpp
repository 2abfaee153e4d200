/*
 * Recognises transformations, derived classes included, by Qt's run-time type information.
 */
#include "Transformation.h"

bool IsQorTransformation(const QObject* c)
{
    return qobject_cast<const TBaseTransformation*>(c) != nullptr;
}
