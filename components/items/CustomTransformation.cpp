/*
 * Hands both conversion directions to the handlers, adapting the doubles of the transformation
 * interface to the integer they use for the raw side.
 */
#include "CustomTransformation.h"

#include "NumericConversions.h"

int TCustomTransformation::Transform(double Value, double* Result)
{
    if (!OnConvertToUser)
        return TR_NO_HANDLER;
    double converted = Result ? *Result : 0.0;
    OnConvertToUser(this, TruncToInt(Value), converted);
    if (Result)
        *Result = converted;
    return TR_OK;
}

int TCustomTransformation::AntiTransform(double Value, double* Result)
{
    if (!OnConvertToEcu)
        return TR_NO_HANDLER;
    // A handler that leaves its argument alone hands this preset back: *Result of 7.9 comes out as
    // 7.0.
    int converted = Result ? TruncToInt(*Result) : 0;
    OnConvertToEcu(this, Value, converted);
    if (Result)
        *Result = double(converted);
    return TR_OK;
}
