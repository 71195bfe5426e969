// What the host library shows to the programs that link it. It is built with
// hidden visibility; only what carries this mark leaves it.
#pragma once

#define MOVREL_HOSTAPI_API __attribute__((visibility("default")))
