#include <tzwebview/WebView.h>

#include "CookieTracker.h"
#include "WebPage.h"

#include <tzwin/ApplicationEnd.h>
#include <tzwin/PreApplication.h>
#include <tzwin/private/NativeView.h>
#include <tzwin/private/QtKeys.h>

#include <QCoreApplication>
#include <QKeyEvent>
#include <QVBoxLayout>
#include <QWebEngineHistory>
#include <QWebEngineProfile>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>
#include <QWebEngineUrlRequestJob>
#include <QWebEngineUrlScheme>
#include <QWebEngineUrlSchemeHandler>
#include <QWebEngineView>
#include <QWidget>

#include <dlfcn.h>
#include <link.h>
#include <unistd.h>

#include <cstdlib>
#include <set>
#include <string>
#include <vector>

namespace tzwebview {
namespace {

// A link of an own scheme that a host let through loads nothing.
class RefusingSchemeHandler : public QWebEngineUrlSchemeHandler {
public:
    using QWebEngineUrlSchemeHandler::QWebEngineUrlSchemeHandler;
    void requestStarted(QWebEngineUrlRequestJob* job) override {
        job->fail(QWebEngineUrlRequestJob::RequestDenied);
    }
};

class Host;

struct Engine {
    std::vector<QByteArray> ownSchemes;
    CookieTracker* cookies = nullptr;
    QString baseUserAgent;
    std::set<Host*> hosts;  // the views alive, UI thread
};

Engine& TheEngine() {
    static auto* e = new Engine;
    return *e;
}

// The shared profile, readied on first use (the application exists by then).
QWebEngineProfile* Profile() {
    QWebEngineProfile* profile = QWebEngineProfile::defaultProfile();
    Engine& e = TheEngine();
    if (!e.cookies) {
        e.baseUserAgent = profile->httpUserAgent();
        for (const QByteArray& scheme : e.ownSchemes)
            profile->installUrlSchemeHandler(scheme, new RefusingSchemeHandler(profile));
        e.cookies = new CookieTracker(profile->cookieStore());
    }
    return profile;
}

// The view's widget: holds the engine's view, and hears the keys the page left unused (the engine
// hands them to the view's parent).
class Host : public QWidget {
public:
    Host(QWidget* parent, tzwin::NativeViewEvents events)
        : QWidget(parent), m_events(std::move(events)) {
        setProperty(tzwin::kViewTakesKeysFirst, true);
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        view = new QWebEngineView(this);
        view->setPage(new WebPage(Profile(), view, m_events));
        view->setContextMenuPolicy(Qt::NoContextMenu);
        view->setAcceptDrops(false);
        setAcceptDrops(false);
        layout->addWidget(view);
        setFocusProxy(view);
        view->installEventFilter(this);
        TheEngine().hosts.insert(this);
    }
    ~Host() override {
        TheEngine().hosts.erase(this);
        ReleaseView();
    }
    // The page goes before its view (the page would reach into a view half gone), and both
    // before the profile.
    void ReleaseView() {
        if (!view) return;
        QWebEngineView* v = view;
        view = nullptr;
        v->removeEventFilter(this);
        delete v->page();
        delete v;
    }
    QWebEngineView* view;
    bool loaded = false;  // a page has loaded in the view

protected:
    bool event(QEvent* e) override {
        if (e->type() == QEvent::KeyPress) {
            auto* ke = static_cast<QKeyEvent*>(e);
            UINT vk = tzwin::VirtualKeyFromQt(ke->key(), int(ke->modifiers()));
            // An Escape told already on its way into the page is not told twice.
            const bool told = vk == VK_ESCAPE && ke->timestamp() == m_escapeTold;
            if (vk && !told) m_events("keyDown", QString::number(vk));
            return true;
        }
        if (e->type() == QEvent::KeyRelease) return true;
        return QWidget::event(e);
    }
    // The engine keeps Escape on some displays (it never comes back unused as the other keys
    // do): the host hears it as it goes into the page, which sees it too.
    bool eventFilter(QObject* o, QEvent* e) override {
        if (e->type() == QEvent::ChildAdded) {
            auto* child = static_cast<QChildEvent*>(e)->child();
            if (child && child->isWidgetType()) child->installEventFilter(this);
        } else if (e->type() == QEvent::KeyPress && o != this) {
            auto* ke = static_cast<QKeyEvent*>(e);
            if (ke->key() == Qt::Key_Escape && ke->modifiers() == Qt::NoModifier &&
                !ke->isAutoRepeat() && ke->timestamp() != m_escapeTold) {
                m_escapeTold = ke->timestamp();
                m_events("keyDown", QString::number(VK_ESCAPE));
            }
        }
        return false;
    }

private:
    tzwin::NativeViewEvents m_events;
    quint64 m_escapeTold = ~quint64(0);
};

class WebViewObject : public tzwin::NativeView {
public:
    WebViewObject(QWidget* parent, tzwin::NativeViewEvents events)
        : m_host(new Host(parent, events)) {
        QWebEngineView* view = m_host->view;
        QObject::connect(view, &QWebEngineView::titleChanged, m_host,
                         [events](const QString& title) { events("title", title); });
        Host* host = m_host;
        QObject::connect(view, &QWebEngineView::loadFinished, m_host, [host, events](bool ok) {
            // A page that loaded lies on the engine's own white, as its author expects.
            if (ok && !host->loaded && host->view)
                host->view->page()->setBackgroundColor(Qt::white);
            host->loaded = host->loaded || ok;
            events("loadFinished", ok ? "1" : "0");
        });
    }
    QWidget* Widget() const override { return m_host; }

    bool Invoke(const QString& op, const QString& arg, QString* result) override {
        QWebEngineView* view = m_host->view;
        if (!view) return false;  // released at the exit
        QStringList fields = arg.split('\n');
        if (op == "load") {
            view->setUrl(QUrl(arg));
        } else if (op == "reload") {
            view->reload();
        } else if (op == "stop") {
            view->stop();
        } else if (op == "back") {
            view->back();
        } else if (op == "canGoBack") {
            *result = view->history()->canGoBack() ? "1" : "0";
        } else if (op == "url") {
            *result = view->url().toString(QUrl::FullyEncoded);
        } else if (op == "title") {
            *result = view->title();
        } else if (op == "userAgentSuffix") {
            Profile()->setHttpUserAgent(TheEngine().baseUserAgent + arg);
        } else if (op == "skin" && fields.size() == 4) {
            return Skin(fields);
        } else if (op == "setCookie" && fields.size() == 7) {
            QNetworkCookie c(fields[1].toUtf8(), fields[2].toUtf8());
            c.setDomain(fields[3]);
            c.setPath(fields[4]);
            c.setSecure(fields[5] == "1");
            c.setHttpOnly(fields[6] == "1");
            Profile();
            TheEngine().cookies->Set(QUrl(fields[0]), c);
        } else if (op == "deleteCookie" && fields.size() == 2) {
            Profile();
            TheEngine().cookies->Delete(QUrl(fields[0]), fields[1]);
        } else {
            return false;
        }
        return true;
    }

private:
    // The view's background until a page has loaded, and the scroll bars of its pages: track,
    // thumb and the thumb under the pointer.
    bool Skin(const QStringList& colours) {
        for (const QString& c : colours)
            if (!QColor::isValidColorName(c) || !c.startsWith('#')) return false;
        QWebEnginePage* page = m_host->view->page();
        if (!m_host->loaded) page->setBackgroundColor(QColor(colours[0]));
        const QString css = QString(
                                "::-webkit-scrollbar{width:10px;height:10px;background:%1}"
                                "::-webkit-scrollbar-thumb{background:%2;border:2px solid %1;"
                                "border-radius:5px}"
                                "::-webkit-scrollbar-thumb:hover{background:%3}"
                                "::-webkit-scrollbar-corner{background:%1}")
                                .arg(colours[1], colours[2], colours[3]);
        QWebEngineScript script;
        script.setName("tzwebview-scrollbars");
        script.setInjectionPoint(QWebEngineScript::DocumentReady);
        script.setWorldId(QWebEngineScript::ApplicationWorld);
        script.setRunsOnSubFrames(true);
        script.setSourceCode("(function(){var s=document.createElement('style');s.textContent='" +
                             css +
                             "';(document.head||document.documentElement).appendChild(s);})()");
        for (const QWebEngineScript& old : page->scripts().find(script.name()))
            page->scripts().remove(old);
        page->scripts().insert(script);
        return true;
    }

    Host* m_host;
};

void PrepareEngine(const std::vector<std::string>& schemes) {
    // The sandbox cannot start as root (build machines run the tests so); anyone else keeps it.
    if (geteuid() == 0) setenv("QTWEBENGINE_DISABLE_SANDBOX", "1", 1);
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    for (const std::string& name : schemes) {
        QWebEngineUrlScheme scheme(QByteArray::fromStdString(name));
        scheme.setSyntax(QWebEngineUrlScheme::Syntax::Path);
        QWebEngineUrlScheme::registerScheme(scheme);
        TheEngine().ownSchemes.push_back(QByteArray::fromStdString(name));
    }
}

// The GL driver that the engine's shared context loaded (Mesa's, a *_dri.so) stays loaded to the
// end of the process: what it keeps at the exit is then named by its own module in a leak
// report, not by whichever library later takes its addresses.
void KeepGlDriversLoaded() {
    std::vector<std::string> drivers;
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void* found) {
            const std::string name = info->dlpi_name ? info->dlpi_name : "";
            if (name.size() > 7 && name.compare(name.size() - 7, 7, "_dri.so") == 0)
                static_cast<std::vector<std::string>*>(found)->push_back(name);
            return 0;
        },
        &drivers);
    for (const std::string& driver : drivers)
        dlopen(driver.c_str(), RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);  // a handle kept for good
}

}  // namespace

void ReleaseViews() {
    const std::set<Host*> hosts = TheEngine().hosts;
    for (Host* host : hosts) host->ReleaseView();
    KeepGlDriversLoaded();
}

bool Prepare(const std::vector<std::string>& ownSchemes) {
    tzwin::RegisterNativeViewFactory(kWebViewKind, [](QWidget* parent, auto events) {
        return std::make_unique<WebViewObject>(parent, std::move(events));
    });
    // The pages end with the program, whatever the program does on its way out.
    tzwin::AddApplicationEndHook(&ReleaseViews);
    return tzwin::AddPreApplicationHook([ownSchemes] { PrepareEngine(ownSchemes); });
}

}  // namespace tzwebview
