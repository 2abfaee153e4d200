#include "LinearTransformation.h"

#include "StreamedLists.h"

#include <QStringList>

int TLinearTransformation::Transform(double Value, double* Result)
{
    const double den = FCoeffC * Value + FCoeffD;
    if (den == 0.0)
        return TR_ZERO_DENOMINATOR;
    if (Result)
        *Result = (FCoeffA * Value + FCoeffB) / den;
    return TR_OK;
}

int TLinearTransformation::AntiTransform(double Value, double* Result)
{
    const double t = FCoeffC * Value - FCoeffA;
    if (t == 0.0)
        return TR_ZERO_DENOMINATOR;
    if (Result)
        *Result = (FCoeffB - FCoeffD * Value) / t;
    return TR_OK;
}

QString TLinearTransformation::Coeffs() const
{
    return JoinStreamedList({FormatStreamedFloat(FCoeffA), FormatStreamedFloat(FCoeffB),
                             FormatStreamedFloat(FCoeffC), FormatStreamedFloat(FCoeffD)});
}

void TLinearTransformation::SetCoeffs(const QString& Text)
{
    QList<double> v;
    if (!ParseStreamedList(Text, v) || v.size() != 4)
        return;
    FCoeffA = v[0];
    FCoeffB = v[1];
    FCoeffC = v[2];
    FCoeffD = v[3];
}
