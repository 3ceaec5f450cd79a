#pragma once

#include <memory>

#include "app/FormControls.h"
#include "app/TForm3.h"
#include "app/UnansweredBoxes.h"
#include "app/unattended/MemoryControls.h"

// The window's logic with no window at all (/VERYSILENT, /CHECK): controls in
// memory, boxes nobody answers, and Timer1 fired at once instead of after its
// interval. Needs no display. Everything on the calling thread.
class UnattendedFrontEnd : private FormWindow {
public:
    // Creates the window's TForm3 (FormCreate). `services.request.unattended`
    // should be set, so the run ends by closing the window whatever happens.
    explicit UnattendedFrontEnd(FormServices services);
    ~UnattendedFrontEnd() override;
    UnattendedFrontEnd(const UnattendedFrontEnd&) = delete;
    UnattendedFrontEnd& operator=(const UnattendedFrontEnd&) = delete;

    // Shows the window (FormShow: the search), then fires Timer1 for as long
    // as it is enabled and the window open: the connection test and the
    // refresh or the check. Returns when the run is over.
    void Run();

    TForm3& Form() { return *form_; }
    bool Closed() const { return closed_; }

private:
    void Close() override;

    MemoryEdit edit1_;
    MemoryButton speedButton1_;
    MemoryButton button1_;
    MemoryProgress progressBar1_;
    MemoryTimer timer1_;
    UnansweredFileDialog dialog_;
    UnansweredBoxes boxes_;
    bool closed_ = false;
    std::unique_ptr<TForm3> form_;
};
