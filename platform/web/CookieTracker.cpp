/*
 * Mirrors the engine's cookie store in a list fed by the store's added and removed signals, and
 * searches that list for the whole cookies a deletion needs. Set and Delete only ask the store;
 * the list changes when the signals arrive.
 */
#include "CookieTracker.h"

#include <QWebEngineCookieStore>

namespace tzwebview {

CookieTracker::CookieTracker(QWebEngineCookieStore* store) : QObject(store), m_store(store) {
    connect(store, &QWebEngineCookieStore::cookieAdded, this, [this](const QNetworkCookie& c) {
        // A cookie with the same name, domain and path replaces its entry, so a new value leaves
        // no duplicate.
        for (auto& known : m_cookies)
            if (known.hasSameIdentifier(c)) {
                known = c;
                return;
            }
        m_cookies.push_back(c);
    });
    connect(store, &QWebEngineCookieStore::cookieRemoved, this, [this](const QNetworkCookie& c) {
        m_cookies.removeIf([&](const QNetworkCookie& known) { return known.hasSameIdentifier(c); });
    });
    // Comes after both connections, so that cookies already stored are reported to the list too.
    store->loadAllCookies();
}

bool CookieTracker::SentTo(const QNetworkCookie& cookie, const QUrl& site) {
    QString host = site.host().toLower();
    QString domain = cookie.domain().toLower();
    if (domain.startsWith('.')) domain.remove(0, 1);
    bool domainMatches =
        domain.isEmpty() || host == domain || host.endsWith(QLatin1Char('.') + domain);
    QString path = site.path().isEmpty() ? QStringLiteral("/") : site.path();
    QString cookiePath = cookie.path().isEmpty() ? QStringLiteral("/") : cookie.path();
    return domainMatches && path.startsWith(cookiePath);
}

void CookieTracker::Delete(const QUrl& site, const QString& name) {
    QByteArray raw = name.toUtf8();
    // Loops over a copy, since a removal signal may change the list meanwhile.
    for (const QNetworkCookie& c : QList<QNetworkCookie>(m_cookies))
        if (c.name() == raw && SentTo(c, site)) m_store->deleteCookie(c, site);
}

void CookieTracker::Set(const QUrl& site, const QNetworkCookie& cookie) {
    m_store->setCookie(cookie, site);
}

}  // namespace tzwebview
