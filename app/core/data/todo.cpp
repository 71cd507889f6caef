/*
 * Reads how many checklist items are left.
 */
#include "core/data/todo.h"

#include "core/api.h"
#include "core/json_reader.h"

Todo Todo::fromJson(const QJsonValue &answer)
{
    const JsonReader json = JsonReader::answer(answer, QStringLiteral("/api/todo"));
    return Todo{json.integer("left")};
}

Provider<Todo> &todoProvider()
{
    // One fixed key is used, so every caller gets the same family entry and no second read is set
    // up.
    return scopeFamily<QString, Todo>([](const QString &) {
               return []() -> QCoro::Task<Todo> {
                   co_return Todo::fromJson(co_await apiProvider().get(QStringLiteral("/api/todo")));
               };
           }).get(QString());
}
