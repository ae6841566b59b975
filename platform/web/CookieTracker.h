// The cookies of the engine's profile as the engine reports them, so that a cookie can be deleted
// by site and name (the engine's store deletes only a cookie given whole).
#pragma once

#include <QList>
#include <QNetworkCookie>
#include <QObject>
#include <QUrl>

class QWebEngineCookieStore;

namespace tzwebview {

class CookieTracker : public QObject {
public:
    explicit CookieTracker(QWebEngineCookieStore* store);
    // Deletes every cookie of that name that the engine would send to the site.
    void Delete(const QUrl& site, const QString& name);
    // Sets a session cookie for the site.
    void Set(const QUrl& site, const QNetworkCookie& cookie);

private:
    static bool SentTo(const QNetworkCookie& cookie, const QUrl& site);
    QWebEngineCookieStore* m_store;
    QList<QNetworkCookie> m_cookies;
};

}  // namespace tzwebview
