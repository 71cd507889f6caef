/*
 * Declares a QWidget page that adds only a constructor taking an optional parent.
 */
#pragma once

#include <QWidget>

class LoginScreen : public QWidget {
    Q_OBJECT
public:
    explicit LoginScreen(QWidget *parent = nullptr);
};
