#pragma once
// The common object root of every model, container and list-item class.
// Its five virtual operations keep this slot order: run-time class,
// destructor, serialisation, validity check, diagnostic dump. The plain
// classes of the system override only the destructor.
#include <iosfwd>

namespace movrel {

// Identifies a class at run time; the root answers for every plain class.
struct RunTimeClass {
    const char* name;
    const RunTimeClass* base;
};

// The model persists nothing through the serialisation slot; the type exists
// so that the slot has its signature.
class ObjectArchive {};

class CSObject {
public:
    virtual const RunTimeClass& GetRunTimeClass() const;
    virtual ~CSObject();
    virtual void Serialize(ObjectArchive& archive);
    virtual void AssertValid() const;
    virtual void Dump(std::ostream& out) const;

    static const RunTimeClass& RootClass();

protected:
    CSObject() = default;
    CSObject(const CSObject&) = default;
    CSObject& operator=(const CSObject&) = default;
};

}  // namespace movrel
