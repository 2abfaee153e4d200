#pragma once
// The running process's own figures, for the benchmarks: its age, its resident memory and the
// processor time it has used.

// Milliseconds since the process was started (the kernel's record of its start).
double SinceProcessStart();
// Resident memory in MB (VmRSS).
double ResidentMegabytes();
// Processor time of the whole process (every thread), in seconds.
double CpuSeconds();
