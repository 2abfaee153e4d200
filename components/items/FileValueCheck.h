#pragma once
// Whether a configuration file's value for a scalar parameter can go into the unit as it is:
// the key is there, holds a finite number, and that number has a raw value the parameter's
// byte or word (its DataMask bits, sign by Signed) can hold, whose user value exists. Limits
// are not applied: a file may hold values outside the user limits, which go in as they are.
// Nothing is read from or written to the unit, and the item is left as it was.

#include <QString>

class TQorNumber;
class TCustomIniFile;

// True when the value is acceptable; else false with Reason saying why ("missing", "not a
// number", "not a finite number", "outside what the parameter can hold").
// Raw, when given, gets the raw value the load would write.
bool CheckFileValue(TQorNumber& Item, TCustomIniFile& File, QString& Reason, int* Raw = nullptr);

// Whether Raw fits the item's datum: within its byte or word (signed or not), with no bits
// outside DataMask.
bool RawFitsDatum(const TQorNumber& Item, int Raw);
