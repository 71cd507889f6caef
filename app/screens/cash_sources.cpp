#include "screens/cash_sources.h"

#include "core/api.h"
#include "core/errors.h"
#include "core/scope.h"

namespace {

QCoro::Task<QJsonObject> readObject(QString path)
{
    const QJsonValue answer = co_await apiProvider().get(path);
    if (!answer.isObject())
        throw TypeError(QStringLiteral("ответ %1 не объект").arg(path));
    co_return answer.toObject();
}

// Holds the live instance of one provider; a new one is made after the last
// watcher left and the old one disposed itself. The tag tells the scope's
// singletons apart.
template <int Tag>
class SourceHolder : public QObject {
public:
    explicit SourceHolder(QString path) : _path(std::move(path)) {}
    ~SourceHolder() override { delete _live.data(); }
    Provider<QJsonObject> &get()
    {
        if (!_live) {
            const QString path = _path;
            _live = new Provider<QJsonObject>([path] { return readObject(path); });
            // Once disposed it is on its way out (deleteLater): make the next anew.
            connect(_live, &ProviderBase::disposing, this, [this] { _live = nullptr; });
        }
        return *_live;
    }

private:
    QString _path;
    QPointer<Provider<QJsonObject>> _live;
};

template <int Tag>
Provider<QJsonObject> &source(const char *path)
{
    return Scope::current()
        .single<SourceHolder<Tag>>([path] { return new SourceHolder<Tag>(QString::fromLatin1(path)); })
        .get();
}

} // namespace

Provider<QJsonObject> &hallProvider() { return source<1>("/api/hall"); }
Provider<QJsonObject> &tabsProvider() { return source<2>("/api/tabs"); }
Provider<QJsonObject> &redzoneProvider() { return source<3>("/api/redzone"); }
Provider<QJsonObject> &barShiftProvider() { return source<4>("/api/bar/shift"); }
