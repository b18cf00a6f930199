#pragma once
// Controls: views with a value 0..1, a tag and a listener, and the bases the
// widgets build on (filmstrip knob, slider, switch, kick button, parameter
// display and single-line text edit).
//
// A control reports a value by calling its listener's valueChanged with
// itself. An edit gesture is bracketed by beginEdit and endEdit, which tell
// the listener once per gesture however they nest; an endEdit without a
// beginEdit does nothing. A control is "dirty" while its value differs from
// the value it last drew, which is how widgets report only real changes.

#include <functional>
#include <string>

#include "gui/toolkit/DrawContext.h"
#include "gui/toolkit/View.h"

namespace tolv {
namespace ui {

class CControl;

class IControlListener {
 public:
  virtual ~IControlListener() = default;
  virtual void valueChanged(CControl* control) = 0;
  virtual int32 controlModifierClicked(CControl*, CButtonState) { return 0; }
  virtual void controlBeginEdit(CControl*) {}
  virtual void controlEndEdit(CControl*) {}
};

class CControl : public CView {
 public:
  CControl(const CRect& size, IControlListener* listener = nullptr, int32 tag = 0,
           CBitmap* background = nullptr);

  virtual void setValue(float v) { value_ = v; }
  float getValue() const { return value_; }
  void setMin(float v) { vmin_ = v; }
  float getMin() const { return vmin_; }
  void setMax(float v) { vmax_ = v; }
  float getMax() const { return vmax_; }
  void setDefaultValue(float v) { defaut_ = v; }
  float getDefaultValue() const { return defaut_; }
  void setTag(int32 t) { tag_ = t; }
  int32 getTag() const { return tag_; }
  void setListener(IControlListener* l) { listener_ = l; }
  IControlListener* getListener() const { return listener_; }

  // Clamps the value into min..max.
  void bounceValue();
  // Reports the value to the listener.
  virtual void valueChanged();
  virtual void beginEdit();
  virtual void endEdit();
  bool isEditing() const { return edition_ > 0; }
  // Left button alone with exactly the command modifier: sets the default
  // value (reported when it changed) inside its own edit bracket; true then.
  bool checkDefaultValue(const CButtonState& buttons);

  bool isDirty() const override;
  void setDirty(bool s = true) override;
  // The value differs from the one last drawn.
  bool valeurChangee() const { return value_ != oldValue_; }

 protected:
  float value_ = 0, oldValue_ = 0, vmin_ = 0, vmax_ = 1, defaut_ = 0.5f;
  int32 tag_;
  IControlListener* listener_;
  int32 edition_ = 0;
};

// A knob drawn as one frame of a vertical filmstrip: frame floor((n-1) * value),
// counted from the bottom with the inverse flag.
class CAnimKnob : public CControl {
 public:
  CAnimKnob(const CRect& size, IControlListener* listener, int32 tag, int32 nbImages, CCoord hauteurImage,
            CBitmap* background, const CPoint& offset = CPoint());
  void draw(CDrawContext* context) override;
  void setInverseBitmap(bool v) { inverse_ = v; }
  bool getInverseBitmap() const { return inverse_; }
  int32 getNumSubPixmaps() const { return nbImages_; }
  CCoord getHeightOfOneImage() const { return hauteurImage_; }

 protected:
  int32 nbImages_;
  CCoord hauteurImage_;
  CPoint decalage_;
  bool inverse_ = false;
};

// A slider whose handle picture moves over the background (track) picture.
class CVerticalSlider : public CControl {
 public:
  CVerticalSlider(const CRect& size, IControlListener* listener, int32 tag, int32 posMin, int32 posMax,
                  CBitmap* handle, CBitmap* background, const CPoint& offset = CPoint());
  ~CVerticalSlider() override;
  CBitmap* getHandle() const { return poignee_; }
  void setHandle(CBitmap* b);

 protected:
  int32 posMin_, posMax_;
  CBitmap* poignee_ = nullptr;
  CPoint decalage_;
};

// A switch over n frames of a vertical filmstrip. The base press takes only
// the left button: a command-click recalls the default value, any other left
// press opens an edit and acts as a first move; the release closes the edit.
class CVerticalSwitch : public CControl {
 public:
  CVerticalSwitch(const CRect& size, IControlListener* listener, int32 tag, int32 nbImages,
                  CCoord hauteurImage, int32 positions, CBitmap* background, const CPoint& offset = CPoint());
  void draw(CDrawContext* context) override;
  CMouseEventResult onMouseDown(CPoint& where, const CButtonState& buttons) override;
  CMouseEventResult onMouseUp(CPoint& where, const CButtonState& buttons) override;
  CMouseEventResult onMouseMoved(CPoint& where, const CButtonState& buttons) override;
  int32 getNumSubPixmaps() const { return nbImages_; }
  CCoord getHeightOfOneImage() const { return hauteurImage_; }

 protected:
  int32 nbImages_;
  CCoord hauteurImage_;
  int32 positions_;
  CPoint decalage_;
};

// A button that holds its maximum while pressed with the left button.
class CKickButton : public CControl {
 public:
  CKickButton(const CRect& size, IControlListener* listener, int32 tag, CCoord hauteurImage,
              CBitmap* background, const CPoint& offset = CPoint());
  void draw(CDrawContext* context) override;
  CMouseEventResult onMouseDown(CPoint& where, const CButtonState& buttons) override;
  CMouseEventResult onMouseUp(CPoint& where, const CButtonState& buttons) override;
  CMouseEventResult onMouseMoved(CPoint& where, const CButtonState& buttons) override;

 protected:
  CCoord hauteurImage_;
  CPoint decalage_;
};

// Text styles of the parameter display family.
enum CParamDisplayStyle : int32 {
  k3DIn = 1 << 0,
  k3DOut = 1 << 1,
  kShadowText = 1 << 2,
  kNoFrame = 1 << 3,
  kNoTextStyle = 1 << 4,
  kNoDrawStyle = 1 << 5,
  kCheckStyle = 1 << 9,
  kMultipleCheckStyle = 1 << 10,
};

// Shows its value as text ("%2.2f" unless a conversion is given) over its back.
class CParamDisplay : public CControl {
 public:
  CParamDisplay(const CRect& size, CBitmap* background = nullptr, int32 style = 0);
  ~CParamDisplay() override;
  void draw(CDrawContext* context) override;
  // Paints the back: the bitmap (or the background), else the back colour
  // unless transparent, then the frame unless the style says kNoFrame.
  virtual void drawBack(CDrawContext* context, CBitmap* remplacement = nullptr);
  // Draws `texte` with the display's font, colours, alignment and inset. A
  // text too wide for its box takes the condensed cut of the font, and when
  // even that is too wide it is cut with an ellipsis: it never runs past.
  void drawText(CDrawContext* context, const char* texte, const CRect& zone);
  // Room kept free at the right of the text (a menu face's arrow).
  void setMargeDroite(CCoord m) { margeDroite_ = m; }
  CCoord getMargeDroite() const { return margeDroite_; }

  void setFont(CFontDesc* f);
  CFontDesc* getFont() const { return police_; }
  void setFontColor(const CColor& c) { couleurTexte_ = c; }
  const CColor& getFontColor() const { return couleurTexte_; }
  void setBackColor(const CColor& c) { couleurFond_ = c; }
  const CColor& getBackColor() const { return couleurFond_; }
  void setFrameColor(const CColor& c) { couleurCadre_ = c; }
  void setShadowColor(const CColor& c) { couleurOmbre_ = c; }
  void setHoriAlign(CHoriTxtAlign a) { alignement_ = a; }
  void setStyle(int32 s) { style_ = s; }
  int32 getStyle() const { return style_; }
  void setTextInset(const CPoint& p) { retrait_ = p; }
  void setValueToStringFunction(std::function<std::string(float)> f) { versTexte_ = std::move(f); }

 protected:
  CFontDesc* police_;
  CColor couleurTexte_ = kWhiteCColor, couleurFond_ = kBlackCColor, couleurCadre_ = kBlackCColor,
         couleurOmbre_ = {0, 0, 0, 160};
  CHoriTxtAlign alignement_ = kCenterText;
  int32 style_;
  CPoint retrait_ = {2, 0};
  CCoord margeDroite_ = 0;
  std::function<std::string(float)> versTexte_;
};

// A single-line text field. A left press takes the keyboard focus and starts
// editing; Return or Enter, or the loss of the focus, commits (the text is
// stored and reported to the listener), Escape cancels.
class CTextEdit : public CParamDisplay {
 public:
  CTextEdit(const CRect& size, IControlListener* listener, int32 tag, const char* texte = nullptr,
            CBitmap* background = nullptr, int32 style = 0);
  virtual void setText(const char* t);
  const char* getText() const { return texte_.c_str(); }
  bool enEdition() const { return edite_; }
  const std::string& texteEnCours() const { return saisie_; }
  // The last edit was ended with Return or Enter (not by a click elsewhere).
  bool finiParRetour() const { return retour_; }

  void draw(CDrawContext* context) override;
  CMouseEventResult onMouseDown(CPoint& where, const CButtonState& buttons) override;
  int32 onKeyDown(VstKeyCode& key) override;
  void takeFocus() override;
  void looseFocus() override;

 protected:
  std::string texte_, saisie_;
  size_t curseur_ = 0;
  bool edite_ = false, annule_ = false, retour_ = false;
};

}  // namespace ui
}  // namespace tolv
