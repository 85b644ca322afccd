#include "QtTestAdNetwork.h"

#include "QtBackKeyTaker.h"
#include "QtLog.h"
#include "QtScreen.h"
#include "QtWindow.h"

#include <QCoreApplication>
#include <QEvent>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include <cmath>

namespace vexa {

struct QtTestAdNetwork::Context {
    SimulatedAdsConfig config;
    SimulatedAdFill fill;
    QtScreen& screen;
    QPointer<QtWindow> window;
};

namespace {

const std::string kNoFill = "No fill (simulated ad network)";

// Runs what after ms on the main thread, if the ad still exists then.
template <class Ad, class Function>
void later(const std::shared_ptr<Ad>& ad, int ms, const char* where, Function what)
{
    std::weak_ptr<Ad> weak = ad;
    QTimer::singleShot(ms, QCoreApplication::instance(), [weak, where, what] {
        if (auto held = weak.lock())
            guarded(where, [&] { what(*held); });
    });
}

// A load's answer after the latency; a newer load or a destroy makes it stale.
class LoadTicket {
public:
    int next() { return ++m_current; }
    bool current(int ticket) const { return ticket == m_current; }
    void cancel() { ++m_current; }

private:
    int m_current = 0;
};

// Answers the ad's load after the latency, unless a newer load or a destroy came first:
// no fill or loaded, as the seeded fill decides; onFilled runs before the loaded event.
template <class Ad, class OnFilled>
void answerLoad(Ad& ad, const char* where, OnFilled onFilled)
{
    const int ticket = ad.m_loads.next();
    later(ad.shared_from_this(), ad.m_context->config.latencyMs, where, [ticket, onFilled](Ad& self) {
        if (!self.m_loads.current(ticket))
            return;
        if (!self.m_context->fill.nextLoadFills())
            return self.onAdFailedToLoad.raise(kNoFill);
        self.m_loaded = true;
        onFilled(self);
        self.onAdLoaded.raise();
    });
}

// The smart banner's height in device pixels: 32 dp in landscape, 50 dp upright, 90 dp
// on a screen wider than 6.5 inches across.
int bannerHeightPixels(const QtScreen& screen)
{
    const float inches = std::hypot(float(screen.width()), float(screen.height())) / screen.dpi();
    const int dp = inches > 6.5f ? 90 : screen.width() > screen.height() ? 32 : 50;
    return static_cast<int>(dp * screen.dpi() / 160 + 0.5f);
}

QLabel* creativeText(const QString& text, QWidget& parent, int pixelSize)
{
    auto* label = new QLabel(text, &parent);
    label->setAlignment(Qt::AlignCenter);
    label->setWordWrap(true);
    QFont font = label->font();
    font.setPixelSize(std::max(8, pixelSize));
    font.setBold(true);
    label->setFont(font);
    return label;
}

// A creative over the window, kept above the page and placed again when the window is
// resized. name: what a script whose press it covers is told ("the banner ad").
class Creative : public QWidget {
public:
    Creative(QtWindow& window, const QString& name, std::function<QRect()> place)
        : QWidget(&window), m_place(std::move(place))
    {
        setAccessibleName(name);
        setAttribute(Qt::WA_StyledBackground);
        // A tap on an ad is the ad's: it must not fall through to the shell's window.
        setAttribute(Qt::WA_NoMousePropagation);
        window.installEventFilter(this);
        setGeometry(m_place());
    }
    void showOnTop()
    {
        setGeometry(m_place());
        show();
        raise();
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == parent() && event->type() == QEvent::Resize)
            setGeometry(m_place());
        return false;
    }

private:
    std::function<QRect()> m_place;
};

class TestBanner final : public BannerView, public std::enable_shared_from_this<TestBanner> {
public:
    template <class Ad, class OnFilled>
    friend void answerLoad(Ad& ad, const char* where, OnFilled onFilled);
    TestBanner(std::shared_ptr<QtTestAdNetwork::Context> context, AdPosition position)
        : m_context(std::move(context)), m_position(position)
    {
    }
    ~TestBanner() override { delete m_creative; }

    void loadAd(const AdRequest&) override
    {
        m_hiddenSinceLoad = false;
        answerLoad(*this, "Test ad network: banner load", [](TestBanner& self) {
            // The SDK shows a banner once it has loaded, unless it was hidden since the load
            // began and not shown again since.
            self.m_shown = !self.m_hiddenSinceLoad;
            self.place();
        });
    }
    void show() override
    {
        m_shown = true;
        m_hiddenSinceLoad = false;
        place();
    }
    void hide() override
    {
        m_shown = false;
        m_hiddenSinceLoad = true;
        place();
    }
    void destroy() override
    {
        m_loads.cancel();
        m_loaded = m_shown = false;
        delete m_creative;
    }

private:
    void place()
    {
        if (!m_shown || !m_loaded) {
            if (m_creative)
                m_creative->hide();
            return;
        }
        if (!m_creative && m_context->window)
            m_creative = makeCreative(*m_context->window);
        if (m_creative && m_creative->isHidden()) {
            m_creative->showOnTop();
            qtLogLine("Test ad network: banner shown");
        }
    }
    Creative* makeCreative(QtWindow& window)
    {
        QtScreen& screen = m_context->screen;
        const bool top = m_position == AdPosition::Top;
        auto* creative = new Creative(window, QStringLiteral("the banner ad"), [&screen, &window, top] {
            const int h = bannerHeightPixels(screen);
            const int y = top ? 0 : screen.height() - h;
            const QPointF topLeft = window.toWindow(QPointF(0, y));
            const QPointF bottomRight = window.toWindow(QPointF(screen.width(), y + h));
            return QRectF(topLeft, bottomRight).toAlignedRect();
        });
        creative->setStyleSheet("background: #ffd21f; color: #202020;");
        auto* layout = new QVBoxLayout(creative);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(creativeText("TEST AD - banner of the simulated ad network", *creative,
                                       int(bannerHeightPixels(screen) * window.scale() / 3)));
        return creative;
    }

    std::shared_ptr<QtTestAdNetwork::Context> m_context;
    AdPosition m_position;
    LoadTicket m_loads;
    bool m_loaded = false;
    bool m_shown = false;
    bool m_hiddenSinceLoad = false;
    QPointer<Creative> m_creative;
};

// The full-window screen of an interstitial or a rewarded ad. Closing it, by its button,
// the back key or the configured auto-close, calls onClose once. Its showing and its
// going are logged, whatever takes it down.
class FullScreenCreative {
public:
    FullScreenCreative(QtWindow& window, const QString& kind, std::function<void()> onClose)
        : m_kind(kind.toStdString()),
          m_creative(new Creative(window, "the " + kind + " ad", [&window] { return window.rect(); }))
    {
        m_creative->setStyleSheet("background: #1d2b53; color: #ffffff;");
        auto* layout = new QVBoxLayout(m_creative);
        const int text = int(window.height() / 24);
        auto* close = new QPushButton("Close", m_creative);
        close->setStyleSheet("background: #ffffff; color: #1d2b53; padding: 8px;");
        layout->addWidget(close, 0, Qt::AlignRight);
        layout->addStretch();
        layout->addWidget(creativeText("TEST AD\n" + kind + "\nsimulated ad network", *m_creative, text));
        m_status = creativeText("", *m_creative, text / 2);
        layout->addWidget(m_status);
        layout->addStretch();
        QObject::connect(close, &QPushButton::clicked, m_creative, [onClose] { onClose(); });
        // The back key closes it as its Close button does, as an ad's own screen on a phone.
        new QtBackKeyTaker(*m_creative, onClose);
        m_creative->showOnTop();
        qtLogLine("Test ad network: " + m_kind + " shown");
    }
    ~FullScreenCreative()
    {
        if (!m_creative)
            return;
        delete m_creative;
        qtLogLine("Test ad network: " + m_kind + " gone");
    }
    void setStatus(const QString& text)
    {
        if (m_creative)
            m_status->setText(text);
    }

private:
    std::string m_kind;
    QPointer<Creative> m_creative;
    QLabel* m_status; // owned by m_creative
};

class TestInterstitial final : public InterstitialAd, public std::enable_shared_from_this<TestInterstitial> {
public:
    template <class Ad, class OnFilled>
    friend void answerLoad(Ad& ad, const char* where, OnFilled onFilled);
    explicit TestInterstitial(std::shared_ptr<QtTestAdNetwork::Context> context) : m_context(std::move(context)) {}

    void loadAd(const AdRequest&) override
    {
        answerLoad(*this, "Test ad network: interstitial load", [](TestInterstitial&) {});
    }
    bool isLoaded() const override { return m_loaded; }
    void show() override
    {
        if (!m_loaded || !m_context->window)
            return;
        m_loaded = false;
        const std::weak_ptr<TestInterstitial> weak = shared_from_this();
        m_screen = std::make_unique<FullScreenCreative>(*m_context->window, "interstitial", [weak] {
            if (auto self = weak.lock())
                self->close();
        });
        const int shown = ++m_shows;
        later(shared_from_this(), 0, "Test ad network: interstitial opening",
              [](TestInterstitial& self) { self.onAdOpening.raise(); });
        if (m_context->config.autoCloseMs >= 0)
            later(shared_from_this(), m_context->config.autoCloseMs, "Test ad network: interstitial auto-close",
                  [shown](TestInterstitial& self) {
                      if (shown == self.m_shows)
                          self.close();
                  });
    }
    void destroy() override
    {
        m_loads.cancel();
        m_loaded = false;
        m_screen.reset();
    }

private:
    void close()
    {
        if (!m_screen)
            return;
        m_screen.reset();
        later(shared_from_this(), 0, "Test ad network: interstitial closed",
              [](TestInterstitial& self) { self.onAdClosed.raise(); });
    }

    std::shared_ptr<QtTestAdNetwork::Context> m_context;
    LoadTicket m_loads;
    bool m_loaded = false;
    int m_shows = 0;
    std::unique_ptr<FullScreenCreative> m_screen;
};

class TestRewarded final : public RewardedAd, public std::enable_shared_from_this<TestRewarded> {
public:
    template <class Ad, class OnFilled>
    friend void answerLoad(Ad& ad, const char* where, OnFilled onFilled);
    explicit TestRewarded(std::shared_ptr<QtTestAdNetwork::Context> context)
        : m_context(std::move(context)), m_countdown(0)
    {
    }

    void loadAd(const AdRequest&) override
    {
        answerLoad(*this, "Test ad network: rewarded load", [](TestRewarded&) {});
    }
    bool isLoaded() const override { return m_loaded; }
    void show() override
    {
        if (!m_loaded || !m_context->window) {
            later(shared_from_this(), 0, "Test ad network: rewarded failed to show",
                  [](TestRewarded& self) { self.onAdFailedToShow.raise("The ad is not loaded"); });
            return;
        }
        m_loaded = false;
        m_countdown = RewardCountdown(m_context->config.rewardCountdownSeconds);
        const std::weak_ptr<TestRewarded> weak = shared_from_this();
        m_screen = std::make_unique<FullScreenCreative>(*m_context->window, "rewarded video", [weak] {
            if (auto self = weak.lock())
                self->close();
        });
        showCountdown();
        const int shown = ++m_shows;
        later(shared_from_this(), 0, "Test ad network: rewarded opening",
              [](TestRewarded& self) { self.onAdOpening.raise(); });
        tickLater(shown);
        if (m_context->config.autoCloseMs >= 0)
            later(shared_from_this(), m_context->config.autoCloseMs, "Test ad network: rewarded auto-close",
                  [shown](TestRewarded& self) {
                      if (shown != self.m_shows || !self.m_screen)
                          return;
                      self.grant();
                      self.close();
                  });
    }

private:
    void tickLater(int shown)
    {
        later(shared_from_this(), 1000, "Test ad network: reward countdown", [shown](TestRewarded& self) {
            if (shown != self.m_shows || !self.m_screen)
                return;
            if (self.m_countdown.tick())
                self.grant();
            self.showCountdown();
            if (!self.m_countdown.done())
                self.tickLater(shown);
        });
    }
    void showCountdown()
    {
        if (!m_context->config.grantReward)
            m_screen->setStatus("No reward in this run");
        else if (m_granted)
            m_screen->setStatus("Reward granted");
        else
            m_screen->setStatus(QString("Reward in %1 s").arg(m_countdown.secondsLeft()));
    }
    // The reward, once per show, unless the run grants none.
    void grant()
    {
        if (m_granted || !m_context->config.grantReward)
            return;
        m_granted = true;
        onUserEarnedReward.raise(Reward{"coins", 1});
    }
    void close()
    {
        if (!m_screen)
            return;
        m_screen.reset();
        m_granted = false;
        later(shared_from_this(), 0, "Test ad network: rewarded closed",
              [](TestRewarded& self) { self.onAdClosed.raise(); });
    }

    std::shared_ptr<QtTestAdNetwork::Context> m_context;
    LoadTicket m_loads;
    bool m_loaded = false;
    bool m_granted = false;
    int m_shows = 0;
    RewardCountdown m_countdown;
    std::unique_ptr<FullScreenCreative> m_screen;
};

} // namespace

QtTestAdNetwork::QtTestAdNetwork(SimulatedAdsConfig config, QtScreen& screen)
    : m_context(std::make_shared<Context>(Context{config, SimulatedAdFill(config), screen, nullptr}))
{
}

void QtTestAdNetwork::attach(QtWindow& window)
{
    m_context->window = &window;
    const SimulatedAdsConfig& c = m_context->config;
    qtLogLine("Test ad network (simulated, test ads only): fill " + std::to_string(c.fillRate) + ", latency " +
              std::to_string(c.latencyMs) + " ms, seed " + std::to_string(c.seed));
}

std::shared_ptr<BannerView> QtTestAdNetwork::createBannerView(const std::string&, AdSize, AdPosition position)
{
    return std::make_shared<TestBanner>(m_context, position);
}

std::shared_ptr<InterstitialAd> QtTestAdNetwork::createInterstitial(const std::string&)
{
    return std::make_shared<TestInterstitial>(m_context);
}

std::shared_ptr<RewardedAd> QtTestAdNetwork::createRewarded(const std::string&)
{
    return std::make_shared<TestRewarded>(m_context);
}

} // namespace vexa
