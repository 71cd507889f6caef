#pragma once
// The sign-in card's login and password form.

#include <QWidget>

#include <functional>

// objectName "passwordForm"; byPin goes back to the PIN sign-in.
QWidget *passwordForm(std::function<void()> byPin);
