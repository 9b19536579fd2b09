// A writer's pool of font download states: what it downloaded to the printer during the job.
// The download states themselves come with the font library; until then a pool holds no state
// and releasing them all does nothing.
#pragma once

class GDLStatePool {
public:
    GDLStatePool() = default;
    GDLStatePool(const GDLStatePool&) = delete;
    GDLStatePool& operator=(const GDLStatePool&) = delete;
    virtual ~GDLStatePool() = default;

    // Deletes every downloaded font on the printer through the owner writer and gives its
    // memory back to the writer's budget.
    virtual void releaseAll() {}
};
