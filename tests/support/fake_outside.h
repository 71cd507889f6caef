#pragma once
// The clipboard and the browser, faked: what the app copied and which
// addresses it opened.
//
//     FakeOutside out;
//     out.install();       // in init(), after out = {}
//     QCOMPARE(out.opened.last(), QUrl(...));

#include <QImage>
#include <QList>
#include <QString>
#include <QUrl>

#include <memory>

#include "core/platform.h"

struct FakeOutside {
    QString clipboard;
    QList<QUrl> opened;
    bool opens = true; // whether the browser comes up

    // Puts the fakes in place of the platform's clipboard and browser; this
    // must outlive them.
    void install()
    {
        class Copy : public Clipboard {
        public:
            explicit Copy(FakeOutside *o) : _o(o) {}
            void setText(const QString &text) override { _o->clipboard = text; }
            void setImage(const QImage &) override {}

        private:
            FakeOutside *_o;
        };
        class Browser : public UrlLauncher {
        public:
            explicit Browser(FakeOutside *o) : _o(o) {}
            bool open(const QUrl &url) override
            {
                _o->opened << url;
                return _o->opens;
            }

        private:
            FakeOutside *_o;
        };
        Platform::setClipboard(std::make_unique<Copy>(this));
        Platform::setUrls(std::make_unique<Browser>(this));
    }
};
