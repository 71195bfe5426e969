// Every automation object carries one LiveObjectMark for as long as it
// lives, so that the module knows when nothing of it is in use any more.
#pragma once

namespace movrel {

class LiveObjectMark {
public:
    LiveObjectMark();
    ~LiveObjectMark();
    LiveObjectMark(const LiveObjectMark&) = delete;
    LiveObjectMark& operator=(const LiveObjectMark&) = delete;
};

}  // namespace movrel
