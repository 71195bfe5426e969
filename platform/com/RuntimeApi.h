// What the shared runtime libraries show to the binaries that link or load
// them. The COM layer (libmovrel-com) and activation (libmovrel-registry) are
// loaded once in a process and shared by the host and every module in it, so
// that what must be process-wide is: the thread's error information, the BSTR
// allocator, activation's table of loaded modules and the test seams. They
// are built with hidden visibility; only what carries this mark leaves them.
#pragma once

#define MOVREL_RUNTIME_API __attribute__((visibility("default")))
