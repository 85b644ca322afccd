#pragma once
// A modal yes/no question: a title, one line of explanation and two buttons
// over the dim. It knows nothing of what it asks: its owner sets the text and
// the answers' callbacks right after creating it from its template.
#include "widgets/ButtonWidget.h"
#include "widgets/CModalPanel.h"

#include <optional>
#include <string>

namespace vexa {

class Text;

class CConfirmPanel : public CModalPanel {
public:
    using ActionWithParam = ButtonWidget::ActionWithParam;

    void setExplText(const std::string& szText);
    // Called when confirm is released; the panel stays, closing is the callback's affair.
    void setConfirmBut(ActionWithParam cbCompleted);
    // Called when negate is released, before the panel removes itself.
    void setNegateBut(ActionWithParam cbCompleted);

protected:
    void onCreate() override;
    // A template that lacks a part cannot ask: the panel answers no by itself on its
    // first frame, after its owner set the callbacks, so the owner takes back the screen.
    void onStart() override;

private:
    // The component of type T on the node at path under the root; logged when absent.
    template <class T>
    T* _findPart(const char* path, const char* what);
    void _onConfirm(const std::optional<ParamList>& aParam);
    void _onNegate(const std::optional<ParamList>& aParam);

    ActionWithParam _oCbConfirm;
    ActionWithParam _oCbNegate;
    Text* _oTitle = nullptr;
    Text* _oExpl = nullptr;
    bool _bComplete = false;
};

} // namespace vexa
