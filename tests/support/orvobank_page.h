#pragma once
// The Orvo Bank page signed in as the owner over the state and the feed a
// test gives, in a shown host; went holds where the page sent the user.

#include <QJsonObject>
#include <QStringList>

#include "screens/orvobank/orvobank_screen.h"
#include "support/page_host.h"
#include "support/test_scope.h"

struct OrvoBankPage {
    TestScope t;
    QStringList went;
    OrvoBankScreen *screen;
    ShownHost host;

    OrvoBankPage(const QJsonObject &state, const QJsonObject &feed) : screen(open(state, feed)), host({1000, 800}, screen) {}

    bool accounting() const { return screen->overview() != nullptr; }
    QString toast() const { return host.toast(); }

private:
    OrvoBankScreen *open(const QJsonObject &state, const QJsonObject &feed)
    {
        t.signIn(QStringLiteral("OWNER"));
        t.backend.on("GET", "/api/orvobank", 200, state);
        t.backend.on("GET", "/api/orvobank/feed", 200, feed);
        return new OrvoBankScreen([this](const QString &k) { went << k; });
    }
};
