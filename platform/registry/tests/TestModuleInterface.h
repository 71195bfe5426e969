// The one class of the test module and its interface, shared by the module
// and the tests that activate it.
#pragma once

#include "platform/com/Unknown.h"

inline constexpr CLSID CLSID_RegistryTestObject{
    0xCB404A02, 0x984C, 0x43FA, {0x9A, 0xA6, 0x10, 0x0C, 0x35, 0x4E, 0x82, 0xF8}};
// A class the module does not serve, though a registry may say it does.
inline constexpr CLSID CLSID_RegistryTestUnserved{
    0x52E951D8, 0xBFA2, 0x4DA0, {0xAC, 0x77, 0xD0, 0xF0, 0xED, 0xB4, 0xC0, 0xA7}};
inline constexpr IID IID_ITestCounter{0x3929E303, 0x988E, 0x4425, {0x95, 0x39, 0xF0, 0x3D, 0x36, 0x8E, 0xF0, 0x37}};

// Counts calls across every object of one loaded copy of the module, so that
// a test sees whether two activations shared the module and whether it was
// loaded afresh.
class ITestCounter : public IUnknown {
public:
    virtual HRESULT Next(LONG* value) = 0;

protected:
    ~ITestCounter() = default;
};
