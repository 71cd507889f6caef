/*
 * Sets up an AsyncView whose content and placeholder builders both give null, in the block look.
 */
#include "widgets/state_banner.h"

StateBanner::StateBanner(ProviderBase *provider, const QString &errorKey, QWidget *parent)
    : AsyncView(provider, [] { return nullptr; }, {}, {}, parent)
{
    setObjectName(QStringLiteral("stateBanner"));
    setLook(Look::Block);
    setErrorKey(errorKey);
    setPlaceholder([]() -> QWidget * { return nullptr; });
}
