// A shared library that is no in-process server: it has no DllGetClassObject.
extern "C" __attribute__((visibility("default"))) int RegistryTestNothingHere()
{
    return 0;
}
