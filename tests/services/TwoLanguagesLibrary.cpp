// A language library for the tests: it reports two languages and has no "_MaxStrings", so
// its string ids are language + index. Its texts are the English list under ids 0 ... 144.
extern "C" __attribute__((visibility("default"))) void _MaxLanguages(signed char* Count)
{
    *Count = 2;
}
