#include "WindowManagerAtoms.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
/** Makes the window-manager atoms before any test opens a window, and keeps them for the whole
    run (WindowManagerAtoms). */
class X11AtomsEnvironment : public ::testing::Environment
{
public:
    void SetUp() override { atoms = std::make_unique<WindowManagerAtoms>(); }
    void TearDown() override { atoms.reset(); }

private:
    std::unique_ptr<WindowManagerAtoms> atoms;
};

const auto* const registered = ::testing::AddGlobalTestEnvironment (new X11AtomsEnvironment);
} // namespace
