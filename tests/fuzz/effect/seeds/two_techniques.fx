# test effect
effect 1
parameter matrix  mENV
parameter matrix  mUnused
parameter texture tFLR
parameter cube    tENV
parameter float   fShine = 0.25

technique Fancy
  requires ps_3_0
  pass One
    state CULLMODE NONE
    state ALPHABLENDENABLE TRUE
    sampler tFLR ADDRESSU CLAMP
    vertex <<<
      uniform mat4 WorldViewProjection;
      uniform mat4 mENV;
      uniform mat4 mUnused;   // declared, never read
      out vec2 vUv;
      void main() {
        gl_Position = WorldViewProjection * (mENV * vec4(qv_Position, 1.0));
        vUv = qv_TexCoord0;
      }
    >>>
    pixel <<<
      uniform samplerCube tENV;
      uniform sampler2D tFLR;
      uniform float fShine;
      in vec2 vUv;
      void main() { qv_FragColor = texture(tFLR, vUv) * fShine + texture(tENV, vec3(vUv, 1.0)); }
    >>>
  end
end

technique Plain
  pass Only
    state CULLMODE CW
    state FOGENABLE FALSE
    texture 0 tFLR
    sampler tFLR MAGFILTER POINT
  end
end
