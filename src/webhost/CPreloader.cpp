#include "webhost/CPreloader.h"

#include "Engine.h"
#include "Text.h"
#include "app/settings.h"
#include "utils/zen_utils.h"
#include "widgets/CGfxButton.h"

#include <string>

namespace vexa {

void CPreloader::onCreate()
{
    _iPercentageProgress = 0;

    Node* mask = node().findChild("Loading/progress_mask");
    VEXA_FAIL_COND_V(mask == nullptr, , "CPreloader: the node has no child Loading/progress_mask");
    _oMask = mask;
    mask->setLocalScale({0, 1, 1});

    Node* textNode = node().findChild("Loading/percentage/Text");
    Text* text = textNode ? textNode->getComponent<Text>() : nullptr;
    VEXA_FAIL_COND_V(text == nullptr, , "CPreloader: no text element at Loading/percentage/Text");
    _oProgressText = textNode;
    if (auto styled = zen_utils::setTextProps(*text, settings::PRIMARY_FONT, settings::PRIMARY_COLOR_FONT,
                                              settings::PRIMARY_STROKE_COLOR_FONT);
        !styled)
        VEXA_ERROR("CPreloader: " + styled.error());

    Node* retryNode = node().findChild("Loading/but_retry");
    auto* retry = retryNode ? retryNode->getComponent<CGfxButton>() : nullptr;
    VEXA_FAIL_COND_V(retry == nullptr, , "CPreloader: no button at Loading/but_retry");
    _oRetry = retryNode;
    retry->addEventListener(
        settings::ON_MOUSE_UP,
        [this](const std::optional<ParamList>&) {
            if (Node* button = _oRetry.resolve(engine()))
                button->setActive(false);
            // A copy: the retry may offer another one.
            if (std::function<void()> retry = _retry)
                retry();
        },
        {});
}

void CPreloader::updateProgress(int iValue)
{
    // With nothing to count (an empty package) the last call is 0 of 0: a full bar.
    const float f = _iTotalElement == 0 ? 1.0f : static_cast<float>(iValue) / static_cast<float>(_iTotalElement);
    if (Node* mask = _oMask.resolve(engine()))
        mask->setLocalScale({f, 1, 1});
    if (Text* text = progressText()) {
        const float percent = f * 100.0f;
        text->setText(std::to_string(static_cast<int>(percent)) + "%");
    }
}

void CPreloader::showFailure(const std::string& text)
{
    if (Text* shown = progressText())
        shown->setText(text);
}

void CPreloader::offerRetry(const std::string& text, std::function<void()> retry)
{
    showFailure(text);
    _retry = std::move(retry);
    if (Node* button = _oRetry.resolve(engine()))
        button->setActive(true);
}

Text* CPreloader::progressText() const
{
    Node* textNode = _oProgressText.resolve(engine());
    return textNode ? textNode->getComponent<Text>() : nullptr;
}

} // namespace vexa
