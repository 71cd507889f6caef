#pragma once
// Shown in place of the whole frame when the back end no longer knows this
// sign-in (signed out everywhere from another device, a revoked token, a
// suspended or dismissed person): every figure of the ended sign-in goes with
// its pages and sheets, and one button leads back to sign-in.

#include <QWidget>

#include <functional>

class SessionEndedBar : public QWidget {
    Q_OBJECT
public:
    // signIn runs on "Войти заново".
    explicit SessionEndedBar(std::function<void()> signIn, QWidget *parent = nullptr);
};
