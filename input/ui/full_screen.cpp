/*
 * Resizes and moves the main window's controls between a layout sized from the maximised window
 * and fixed designed numbers, one axis per call.
 */
#include "full_screen.h"

#include <QWidget>

namespace kvelar::fullscreen {

namespace {

// Each helper changes a single coordinate and keeps the other one as the widget has it.
void setWidth(QWidget* w, int width)
{
    w->resize(width, w->height());
}
void setHeight(QWidget* w, int height)
{
    w->resize(w->width(), height);
}
void setLeft(QWidget* w, int left)
{
    w->move(left, w->y());
}
void setTop(QWidget* w, int top)
{
    w->move(w->x(), top);
}

} // namespace

// Every size is the outer size minus a fixed margin. For example, 592 x 405 gives TabControl1 588
// x 313, the same size that applyNormal sets.
void applyFullScreen(const Controls& c, QSize outer)
{
    const int W = outer.width();
    const int H = outer.height();
    setWidth(c.TabControl1, W - 4);
    setHeight(c.TabControl1, H - 92);
    setWidth(c.RE1, W - 11);
    setHeight(c.RE1, H - 101);
    setWidth(c.TabControl2, W - 5);
    setTop(c.TabControl2, H - 93);
    setLeft(c.Speak, W - 93);
    setLeft(c.EnRus, W - 136);
    setLeft(c.Cancel, W - 163);
    setWidth(c.Input, W - 167);
}

void applyNormal(const Controls& c)
{
    setWidth(c.TabControl1, 588);
    setHeight(c.TabControl1, 313);
    setWidth(c.RE1, 581);
    setHeight(c.RE1, 305);
    setWidth(c.TabControl2, 585);
    setTop(c.TabControl2, 312);
    setLeft(c.Speak, 496);
    setLeft(c.EnRus, 453);
    setLeft(c.Cancel, 426);
    setWidth(c.Input, 422);
}

} // namespace kvelar::fullscreen
