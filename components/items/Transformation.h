#pragma once
// Transformation components: turn one value into another and back. A data item applies one
// to each external coefficient it takes from another number (TransformationA..D).
//
// Result codes of Transform/AntiTransform: 0 success, 1 zero denominator (linear),
// 2 no handler (custom). On failure *Result is left as it was.

#include "Component.h"

constexpr int TR_OK = 0;
constexpr int TR_ZERO_DENOMINATOR = 1;
constexpr int TR_NO_HANDLER = 2;

class TBaseTransformation : public TComponent
{
    Q_OBJECT
public:
    explicit TBaseTransformation(QObject* Owner = nullptr) : TComponent(Owner) {}

    virtual int Transform(double Value, double* Result) = 0;
    virtual int AntiTransform(double Value, double* Result) = 0;
};

// True when c is not null and is a transformation component.
bool IsQorTransformation(const QObject* c);
