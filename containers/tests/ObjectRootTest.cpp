/*
 * Checks what a class gets from CSObject when it overrides nothing but the destructor: the root's
 * own run-time class object, compared by address, and calls that leave no output. Plain reports
 * its destruction through a caller's flag.
 */
#include <gtest/gtest.h>

#include <sstream>

#include "containers/CSObArray.h"
#include "containers/ObjectRoot.h"
#include "containers/OrderedCltn.h"

namespace movrel {
namespace {

class Plain : public CSObject {
public:
    explicit Plain(bool* destroyed) : m_pDestroyed(destroyed) {}
    ~Plain() override { *m_pDestroyed = true; }

private:
    bool* m_pDestroyed;
};

TEST(ObjectRootTest, PlainClassesAnswerWithTheRootsClass)
{
    // Declared before the object because ~Plain writes to it when the scope ends.
    bool destroyed = false;
    Plain plain(&destroyed);
    OrderedCltn list;
    EXPECT_EQ(&plain.GetRunTimeClass(), &CSObject::RootClass());
    EXPECT_EQ(&list.GetRunTimeClass(), &CSObject::RootClass());
    EXPECT_STREQ(CSObject::RootClass().name, "CSObject");
}

TEST(ObjectRootTest, SerialiseValidityCheckAndDumpDoNothing)
{
    bool destroyed = false;
    Plain plain(&destroyed);
    ObjectArchive archive;
    std::ostringstream out;
    plain.Serialize(archive);
    plain.AssertValid();
    plain.Dump(out);
    EXPECT_TRUE(out.str().empty());
    EXPECT_FALSE(destroyed);
}

TEST(ObjectRootTest, DestructionThroughTheRootReachesTheDerivedClass)
{
    bool destroyed = false;
    CSObject* object = new Plain(&destroyed);
    // Reaches ~Plain only because the root's destructor is virtual.
    delete object;
    EXPECT_TRUE(destroyed);
}

}  // namespace
}  // namespace movrel
