#pragma once
// How the desk's watchers announce: just after the current frame, if the
// context still stands, the alert sound (at most one in 3 s), a strong
// haptic pulse and a toast of the text.

#include <QString>

class QWidget;

void ringToast(QWidget *context, const QString &text);
