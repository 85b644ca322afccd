#pragma once
// The page channel as installed into a page, shared by the shell's web view and
// the bare baseline of the benchmarks so that both measure the same channel.
#include "WebView.h"

#include <QFile>
#include <QString>
#include <QWebChannel>
#include <QWebEnginePage>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>

namespace vexa {

// A script compiled in as a Qt resource; empty when the build left it out.
inline QString readScriptResource(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll());
}

// Runs at document creation, before any page script, in the main frame only.
inline QWebEngineScript documentScript(const QString& name, const QString& source, quint32 world)
{
    QWebEngineScript script;
    script.setName(name);
    script.setSourceCode(source);
    script.setInjectionPoint(QWebEngineScript::DocumentCreation);
    script.setWorldId(world);
    script.setRunsOnSubFrames(false);
    return script;
}

// window.vexaShell in the page's world; the QWebChannel and the relay that adds the
// page's address live in an isolated world the page cannot reach. The channel's
// object must offer postMessage(text, href) and refuseMessage(length, href), the
// latter for a text longer than the shell reads, which never crosses the channel.
inline void installPageChannel(QWebEnginePage* page, QWebChannel* channel)
{
    page->setWebChannel(channel, QWebEngineScript::ApplicationWorld);
    page->scripts().insert(documentScript(QStringLiteral("vexa-page"),
                                          readScriptResource(QStringLiteral(":/vexa/js/pageBootstrap.js")),
                                          QWebEngineScript::MainWorld));
    const QString limit = QStringLiteral("var vexaMaxMessageLength = %1;\n").arg(WebView::kMaxMessageBytes);
    page->scripts().insert(documentScript(QStringLiteral("vexa-relay"),
                                          readScriptResource(QStringLiteral(":/qtwebchannel/qwebchannel.js")) +
                                              limit + readScriptResource(QStringLiteral(":/vexa/js/channelRelay.js")),
                                          QWebEngineScript::ApplicationWorld));
}

} // namespace vexa
