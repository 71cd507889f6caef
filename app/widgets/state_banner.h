#pragma once
// The state of data a page draws itself, block by block, from its provider:
// nothing while the first read runs or once data is there; the error card
// when the first read failed (a tap reads again, or runs setOnRetry's
// function); "Не обновилось · Повторить" when a later re-read failed. Seen,
// it keeps the provider polling as a view of it would.
//
//     auto *banner = new StateBanner(&hallProvider(), QStringLiteral("hallError"));
//     addBlock(banner, {.reveal = false, .gapAfter = 0});
//
// A page whose blocks are all one view of the data shows it through
// AsyncView instead.

#include "widgets/async_view.h"

class StateBanner : public AsyncView {
    Q_OBJECT
public:
    // errorKey: the error card's objectName.
    StateBanner(ProviderBase *provider, const QString &errorKey, QWidget *parent = nullptr);
};
