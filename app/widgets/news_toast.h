#pragma once
// News from the background (the feed) as a toast. It never cuts the outcome
// of the person's own action short: it waits until that toast has had its
// full time, then the waiting news show one after another, each for its full
// time. An own toast still replaces news at once. A text that stands on
// screen or already waits is not queued again.

class QString;
class QWidget;

void newsToast(QWidget *context, const QString &text);
// Takes the window's toast and the news waiting behind it away at once.
void clearToasts(QWidget *window);
