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

  virtual void setValue(float v) { value = v; }
  float getValue() const { return value; }
  void setMin(float v) { vmin = v; }
  float getMin() const { return vmin; }
  void setMax(float v) { vmax = v; }
  float getMax() const { return vmax; }
  void setDefaultValue(float v) { defaut = v; }
  float getDefaultValue() const { return defaut; }
  void setTag(int32 t) { tag = t; }
  int32 getTag() const { return tag; }
  void setListener(IControlListener* l) { listener = l; }
  IControlListener* getListener() const { return listener; }

  // Clamps the value into min..max.
  void bounceValue();
  // Reports the value to the listener.
  virtual void valueChanged();
  virtual void beginEdit();
  virtual void endEdit();
  bool isEditing() const { return edition > 0; }
  // Left button alone with exactly the command modifier: sets the default
  // value (reported when it changed) inside its own edit bracket; true then.
  bool checkDefaultValue(const CButtonState& buttons);

  bool isDirty() const override;
  void setDirty(bool s = true) override;
  // The value differs from the one last drawn.
  bool valeurChangee() const { return value != oldValue; }

 protected:
  float value = 0, oldValue = 0, vmin = 0, vmax = 1, defaut = 0.5f;
  int32 tag;
  IControlListener* listener;
  int32 edition = 0;
};

// A knob drawn as one frame of a vertical filmstrip: frame floor((n-1) * value),
// counted from the bottom with the inverse flag.
class CAnimKnob : public CControl {
 public:
  CAnimKnob(const CRect& size, IControlListener* listener, int32 tag, int32 nbImages, CCoord hauteurImage,
            CBitmap* background, const CPoint& offset = CPoint());
  void draw(CDrawContext* context) override;
  void setInverseBitmap(bool v) { inverse = v; }
  bool getInverseBitmap() const { return inverse; }
  int32 getNumSubPixmaps() const { return nbImages; }
  CCoord getHeightOfOneImage() const { return hauteurImage; }

 protected:
  int32 nbImages;
  CCoord hauteurImage;
  CPoint decalage;
  bool inverse = false;
};

// A slider whose handle picture moves over the background (track) picture.
class CVerticalSlider : public CControl {
 public:
  CVerticalSlider(const CRect& size, IControlListener* listener, int32 tag, int32 posMin, int32 posMax,
                  CBitmap* handle, CBitmap* background, const CPoint& offset = CPoint());
  ~CVerticalSlider() override;
  CBitmap* getHandle() const { return poignee; }
  void setHandle(CBitmap* b);

 protected:
  int32 posMin, posMax;
  CBitmap* poignee = nullptr;
  CPoint decalage;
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
  int32 getNumSubPixmaps() const { return nbImages; }
  CCoord getHeightOfOneImage() const { return hauteurImage; }

 protected:
  int32 nbImages;
  CCoord hauteurImage;
  int32 positions;
  CPoint decalage;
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
  CCoord hauteurImage;
  CPoint decalage;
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
  // Draws `texte` with the display's font, colours, alignment and inset.
  void drawText(CDrawContext* context, const char* texte, const CRect& zone);

  void setFont(CFontDesc* f);
  CFontDesc* getFont() const { return police; }
  void setFontColor(const CColor& c) { couleurTexte = c; }
  const CColor& getFontColor() const { return couleurTexte; }
  void setBackColor(const CColor& c) { couleurFond = c; }
  const CColor& getBackColor() const { return couleurFond; }
  void setFrameColor(const CColor& c) { couleurCadre = c; }
  void setShadowColor(const CColor& c) { couleurOmbre = c; }
  void setHoriAlign(CHoriTxtAlign a) { alignement = a; }
  void setStyle(int32 s) { style = s; }
  int32 getStyle() const { return style; }
  void setTextInset(const CPoint& p) { retrait = p; }
  void setValueToStringFunction(std::function<std::string(float)> f) { versTexte = std::move(f); }

 protected:
  CFontDesc* police;
  CColor couleurTexte = kWhiteCColor, couleurFond = kBlackCColor, couleurCadre = kBlackCColor,
         couleurOmbre = {0, 0, 0, 160};
  CHoriTxtAlign alignement = kCenterText;
  int32 style;
  CPoint retrait = {2, 0};
  std::function<std::string(float)> versTexte;
};

// A single-line text field. A left press takes the keyboard focus and starts
// editing; Return or Enter, or the loss of the focus, commits (the text is
// stored and reported to the listener), Escape cancels.
class CTextEdit : public CParamDisplay {
 public:
  CTextEdit(const CRect& size, IControlListener* listener, int32 tag, const char* texte = nullptr,
            CBitmap* background = nullptr, int32 style = 0);
  virtual void setText(const char* t);
  const char* getText() const { return texte.c_str(); }
  bool enEdition() const { return edite; }
  const std::string& texteEnCours() const { return saisie; }

  void draw(CDrawContext* context) override;
  CMouseEventResult onMouseDown(CPoint& where, const CButtonState& buttons) override;
  int32 onKeyDown(VstKeyCode& key) override;
  void takeFocus() override;
  void looseFocus() override;

 protected:
  std::string texte, saisie;
  size_t curseur = 0;
  bool edite = false, annule = false;
};

}  // namespace ui
}  // namespace tolv
