/*
 * Puts a navigation request to the event callback and lets the engine go on unless the answer is
 * 1.
 */
#include "WebPage.h"

namespace tzwebview {

WebPage::WebPage(QWebEngineProfile* profile, QObject* parent, tzwin::NativeViewEvents events)
    : QWebEnginePage(profile, parent), m_events(std::move(events)) {}

bool WebPage::acceptNavigationRequest(const QUrl& target, NavigationType, bool isMainFrame) {
    // Three lines: main-frame flag, current address, target. Full encoding keeps line breaks out
    // of the addresses.
    QString text = QString(isMainFrame ? "1" : "0") + '\n' + url().toString(QUrl::FullyEncoded) +
                   '\n' + target.toString(QUrl::FullyEncoded);
    return m_events("navigate", text) != 1;
}

QWebEnginePage* WebPage::createWindow(WebWindowType) {
    return nullptr;  // no pop-up windows of the page's own
}

}  // namespace tzwebview
