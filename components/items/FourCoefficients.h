#pragma once
// The four coefficients of r = (A x + B) / (C x + D), the conversion of the formula items and
// of the linear transformation, with its inverse x = (B - D r) / (C r - A) and its streamed
// text "(A B C D)". A new set maps every value to itself.

#include <QString>

struct TFourCoefficients
{
    double A = 1.0;
    double B = 0.0;
    double C = 0.0;
    double D = 1.0;

    // False, Result untouched, when the denominator is zero.
    bool Forward(double x, double* Result) const;
    bool Inverse(double r, double* Result) const;

    QString Text() const;
    // False, nothing changed, for a text that is not a list of four numbers.
    bool SetText(const QString& Text);
};
