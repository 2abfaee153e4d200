/*
 * Passes both directions to the coefficient set and reports its failure as a zero denominator.
 */
#include "LinearTransformation.h"

int TLinearTransformation::Transform(double Value, double* Result)
{
    return FCoeffs.Forward(Value, Result) ? TR_OK : TR_ZERO_DENOMINATOR;
}

int TLinearTransformation::AntiTransform(double Value, double* Result)
{
    return FCoeffs.Inverse(Value, Result) ? TR_OK : TR_ZERO_DENOMINATOR;
}
