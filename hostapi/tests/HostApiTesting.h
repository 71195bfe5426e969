// What the host library's tests share: a registry of their own for the whole
// run (the library registers the build's libmovrel into it) and the user's
// locale pinned to en_US, so that no test depends on the machine.
#pragma once

#include "platform/registry/tests/TemporaryRegistry.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

namespace movrel::testing {

class HostApiEnvironment : public ::testing::Environment {
public:
    void SetUp() override
    {
        m_registry = std::make_unique<platform::testing::TemporaryRegistry>();
        ::setenv("LC_ALL", "en_US.UTF-8", 1);
    }
    void TearDown() override { m_registry.reset(); }

private:
    std::unique_ptr<platform::testing::TemporaryRegistry> m_registry;
};

}  // namespace movrel::testing
