#include "fonts/GDLState.h"

GDLState::GDLState(GDLStateImp* body) : body_(body) {
    ++body_->referenceCount_;
}

GDLState::~GDLState() {
    if (--body_->referenceCount_ == 0) {
        delete body_;
    }
}
