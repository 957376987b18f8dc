// libFuzzer brings its own main; this sets up what every input needs once: an offscreen
// Qt application, without which neither text nor the host widget works.

#include "CheckingApplication.h"

using namespace graph3d;

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Kept until the process ends: destroying it among the exit handlers would come after
    // parts of Qt it relies on are gone.
    static TCheckingApplication* const app = new TCheckingApplication(*argc, *argv);
    (void)app;
    return 0;
}

// Since the application is never destroyed, fontconfig's font cache is still held when
// the leak check runs at exit.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libfontconfig\n";
}
