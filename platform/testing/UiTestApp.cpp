/*
 * Creates the test program's single QApplication and returns the modal hooks and quit state to a
 * known start around each test.
 */
#include <tztesting/UiTestApp.h>

#include <tztesting/MessagePump.h>

#include <tzwin/ModalHooks.h>
#include <tzwin/PreApplication.h>
#include <tzwin/UiThread.h>

#include <QApplication>
#include <QDir>
#include <QFileInfo>

#include <cstdlib>

namespace tzwin {
void ResetQuitForTests();
}

namespace tztesting {

void EnsureApplication() {
    if (QCoreApplication::instance()) return;
    // Must come before the QApplication is constructed, which picks its platform from this
    // variable.
    if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    tzwin::RunPreApplicationHooks();
    // Static because QApplication keeps referring to argc and argv for as long as it exists.
    static int argc = 1;
    static char name[] = "tztest";
    static char* argv[] = {name, nullptr};
    auto* app = new QApplication(argc, argv);  // lives for the whole test program
    QApplication::setQuitOnLastWindowClosed(false);
    (void)app;
    tzwin::AttachUiThread();
    tzwin::ModalHooks::SetTestMode(true);
}

std::string ExecutableDir() {
    QFileInfo fi(QFileInfo("/proc/self/exe").canonicalFilePath());
    return fi.absolutePath().toStdString() + "/";
}

void UiTest::SetUp() {
    EnsureApplication();
    tzwin::ModalHooks::SetTestMode(true);
    tzwin::ModalHooks::SetMenuChooser(nullptr);
    tzwin::ModalHooks::SetMessageBoxResponder(nullptr);
    tzwin::ModalHooks::SetDialogDriver(nullptr);
    tzwin::ResetQuitForTests();
}

void UiTest::TearDown() {
    // Pumped first, so that events the test left behind run before the quit state is reset.
    PumpUntilIdle();
    tzwin::ResetQuitForTests();
}

}  // namespace tztesting
