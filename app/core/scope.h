#pragma once
// The state container's scope: holds the process-wide services and providers
// (Api, device store, session, and whatever later parts register). main makes
// one; each test makes its own with fakes.

#include <QObject>

#include <functional>
#include <map>
#include <memory>
#include <typeindex>

class Api;
class KeyStore;

class Scope : public QObject {
    Q_OBJECT
public:
    // Takes ownership of both.
    Scope(Api *api, KeyStore *keyStore, QObject *parent = nullptr);
    ~Scope() override;

    static Scope &current();
    static bool exists();

    Api &api() { return *_api; }
    KeyStore &keyStore() { return *_keyStore; }

    // The one instance of T in this scope, made by make() on first use and
    // destroyed with the scope (process-wide providers and controllers).
    template <class T>
    T &single(const std::function<T *()> &make)
    {
        auto it = _singles.find(std::type_index(typeid(T)));
        if (it != _singles.end())
            return *static_cast<T *>(it->second);
        T *made = make();
        _singles[std::type_index(typeid(T))] = made;
        _order.push_back(made);
        return *made;
    }

private:
    Api *_api;
    KeyStore *_keyStore;
    std::map<std::type_index, QObject *> _singles;
    std::vector<QObject *> _order;
};

// Process-wide accessors.
Api &apiProvider();
KeyStore &keyStoreProvider();
