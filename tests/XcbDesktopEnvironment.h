#pragma once
// Qt on the X server named by DISPLAY, with the Qt desktop installed, for the
// test programs that run under Xvfb. With core events only, Qt reads the
// mouse events a test sends with XSendEvent (it ignores them while it uses
// the input extension).

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include <QGuiApplication>

#include "platform/win/backend/qt/QtDesktop.h"

class TXcbDesktopEnvironment : public testing::Environment {
public:
    enum class TEvents { Any, CoreOnly };

    explicit TXcbDesktopEnvironment(std::string program, TEvents events = TEvents::Any)
        : program_(std::move(program)), events_(events) {}

    void SetUp() override {
        if (events_ == TEvents::CoreOnly) setenv("QT_XCB_NO_XI2", "1", 1);
        app_ = std::make_unique<QGuiApplication>(argc_, argv_);
        InstallQtDesktop();
    }
    void TearDown() override {
        UninstallQtDesktop();
        app_.reset();
    }

private:
    std::string program_;
    TEvents events_;
    char* argv_[2] = {program_.data(), nullptr};
    int argc_ = 1;
    std::unique_ptr<QGuiApplication> app_;
};
