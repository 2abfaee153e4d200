#pragma once
// Work that can wait until a window is on the screen: run once, right after the window's
// first frame has been painted, so the start shows the window without waiting for it.

#include <QWidget>
#include <functional>

void AfterFirstPaint(QWidget* Window, std::function<void()> Work);
