// A tiny library that the loader tests really load; PROBE_ANSWER tells the copies apart.
extern "C" __attribute__((visibility("default"))) int ProbeAnswer()
{
    return PROBE_ANSWER;
}
