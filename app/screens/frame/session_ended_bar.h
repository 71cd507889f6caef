#pragma once
// Told over the whole window when the back end no longer knows this sign-in
// (signed out everywhere from another device, a revoked token): every action
// would only answer "Войдите заново", so one button leads back to sign-in.
// It stays above every sheet, since a sheet may be what the person looks at.

#include <QWidget>

#include <functional>

class SessionEndedBar : public QWidget {
    Q_OBJECT
public:
    // signIn runs on "Войти заново".
    SessionEndedBar(QWidget *window, std::function<void()> signIn);

protected:
    void paintEvent(QPaintEvent *) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void place();
};
