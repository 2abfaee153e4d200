// The language library's two exports. Its texts are string tables attached to this file at
// build time (see texts/ and the resource packer); there is no other code.

extern "C" {

__attribute__((visibility("default"))) void _MaxLanguages(signed char* Count)
{
    *Count = 3;
}

__attribute__((visibility("default"))) void _MaxStrings(int* Count)
{
    *Count = CORVINA_STRINGS_PER_LANGUAGE;
}

}
