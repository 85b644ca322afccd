#pragma once
// The loading screen: a bar and a percentage that count the installed files.
#include "Component.h"

#include <functional>
#include <string>

namespace vexa {

class Text;

class CPreloader : public Component {
public:
    void setTotalElements(int iNumElement) { _iTotalElement = iNumElement; }
    // Shows iValue out of the total: the bar's scale and the integer percentage.
    void updateProgress(int iValue);
    // In place of the percentage, a short text saying why the game cannot start; the bar
    // stays where it stopped.
    void showFailure(const std::string& text);
    // The failure's text and the try-again button (Loading/but_retry); its press hides the
    // button and runs retry.
    void offerRetry(const std::string& text, std::function<void()> retry);

protected:
    void onCreate() override;

private:
    int _iTotalElement = 0;
    int _iPercentageProgress = 0;
    // Handles, not pointers: the loading screen's children may be destroyed with it.
    NodeHandle _oProgressText; // the node of the percentage's text element
    NodeHandle _oMask;
    NodeHandle _oRetry;
    std::function<void()> _retry;
    Text* progressText() const;
};

} // namespace vexa
