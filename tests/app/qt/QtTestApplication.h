#pragma once

#include <QApplication>

// The one QApplication the window tests need, made on first use.
inline void EnsureQApplication() {
    static int argc = 1;
    static char name[] = "app_tests";
    static char* argv[] = {name, nullptr};
    if (!QApplication::instance()) new QApplication(argc, argv);
}
