// The page of a web view: offers every navigation to the library before the engine follows it.
#pragma once

#include <tzwin/private/NativeView.h>

#include <QWebEnginePage>

namespace tzwebview {

class WebPage : public QWebEnginePage {
public:
    WebPage(QWebEngineProfile* profile, QObject* parent, tzwin::NativeViewEvents events);

protected:
    bool acceptNavigationRequest(const QUrl& target, NavigationType type,
                                 bool isMainFrame) override;
    QWebEnginePage* createWindow(WebWindowType type) override;

private:
    tzwin::NativeViewEvents m_events;
};

}  // namespace tzwebview
