/*
 * Evaluates the fraction and its inverse and turns the coefficients to and from list text.
 */
#include "FourCoefficients.h"

#include "StreamedLists.h"

bool TFourCoefficients::Forward(double x, double* Result) const
{
    const double den = C * x + D;
    if (den == 0.0)
        return false;
    if (Result)
        *Result = (A * x + B) / den;
    return true;
}

bool TFourCoefficients::Inverse(double r, double* Result) const
{
    // Solving r (C x + D) = A x + B for x gives this form. With A=2, B=1, C=0, D=1, r=7 has den -2
    // and yields (1 - 7) / -2 = 3.
    const double den = C * r - A;
    if (den == 0.0)
        return false;
    if (Result)
        *Result = (B - D * r) / den;
    return true;
}

QString TFourCoefficients::Text() const
{
    return JoinStreamedList({FormatStreamedFloat(A), FormatStreamedFloat(B), FormatStreamedFloat(C),
                             FormatStreamedFloat(D)});
}

bool TFourCoefficients::SetText(const QString& Text)
{
    QList<double> v;
    if (!ParseStreamedList(Text, v) || v.size() != 4)
        return false;
    A = v[0];
    B = v[1];
    C = v[2];
    D = v[3];
    return true;
}
