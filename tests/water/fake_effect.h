// An effect that records what the water effect asks of it and answers as told: which
// techniques validate, whether Begin succeeds and how many passes it reports.
#pragma once

#include <string>
#include <vector>

#include "platform/d3dx9/d3dx9.h"

// Stands in for a compiled effect without needing a shader or a graphics device. Tests set the
// public fields, pass the object on as an ID3DXEffect, then compare log, which keeps the recorded
// calls in the order they came in. The flags in validates run parallel to the names in techniques,
// so both lists have to be resized together. Release only counts down and frees nothing, so a test
// that hands the object over takes a reference first to keep the count balanced.
class FakeEffect : public ID3DXEffect {
 public:
  std::vector<std::string> techniques{"First", "Second", "Third"};
  std::vector<bool> validates{true, true, true};
  bool usesEnv = true;
  HRESULT beginResult = D3D_OK;
  UINT passes = 1;
  std::vector<std::string> log;
  D3DXMATRIX lastEnv;
  int refs = 1;

  ULONG AddRef() override { return ++refs; }
  ULONG Release() override { return --refs; }  // lives on the test's stack
  HRESULT GetDesc(D3DXEFFECT_DESC* desc) override {
    *desc = {"fake", 5, static_cast<UINT>(techniques.size()), 0};
    return D3D_OK;
  }
  HRESULT OnLostDevice() override { return D3D_OK; }
  HRESULT OnResetDevice() override {
    log.push_back("OnResetDevice");
    return D3D_OK;
  }
  HRESULT SetMatrix(D3DXHANDLE p, const D3DXMATRIX* m) override {
    log.push_back(std::string("SetMatrix ") + p);
    // Copied by value, because the caller's matrix may be gone by the time a test looks at it.
    if (std::string(p) == "mENV") lastEnv = *m;
    return D3D_OK;
  }
  HRESULT SetTexture(D3DXHANDLE p, IDirect3DBaseTexture9* t) override {
    log.push_back(std::string("SetTexture ") + p + (t ? "" : " null"));
    return D3D_OK;
  }
  HRESULT SetFloat(D3DXHANDLE, float) override { return D3D_OK; }
  D3DXHANDLE GetTechnique(UINT index) override {
    return index < techniques.size() ? techniques[index].c_str() : nullptr;
  }
  HRESULT SetTechnique(D3DXHANDLE t) override {
    current_ = t;
    log.push_back(std::string("SetTechnique ") + t);
    return D3D_OK;
  }
  D3DXHANDLE GetCurrentTechnique() override { return current_; }
  HRESULT ValidateTechnique(D3DXHANDLE t) override {
    // A null handle means the technique set last, so SetTechnique has to come before such a call.
    const std::string name = t ? t : current_;
    log.push_back("Validate " + name);
    for (size_t i = 0; i < techniques.size(); ++i)
      if (techniques[i] == name) return validates[i] ? D3D_OK : D3DERR_NOTAVAILABLE;
    return E_FAIL;
  }
  BOOL IsParameterUsed(D3DXHANDLE p, D3DXHANDLE) override { return usesEnv && std::string(p) == "mENV"; }
  HRESULT Begin(UINT* count, DWORD) override {
    log.push_back("Begin");
    *count = passes;
    // The pass count is written even when this reports failure, so a test can show that the caller
    // ignores it.
    return beginResult;
  }
  HRESULT BeginPass(UINT pass) override {
    log.push_back("BeginPass " + std::to_string(pass));
    return D3D_OK;
  }
  HRESULT CommitChanges() override {
    log.push_back("CommitChanges");
    return D3D_OK;
  }
  HRESULT EndPass() override {
    log.push_back("EndPass");
    return D3D_OK;
  }
  HRESULT End() override {
    log.push_back("End");
    return D3D_OK;
  }

 private:
  D3DXHANDLE current_ = nullptr;
};
