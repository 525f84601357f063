effect 1
parameter float f = 1.5
parameter vector v = 1 2 3 4
parameter matrix m = 1 0 0 0 0 1 0 0 0 0 1 0 0 0 0 1
technique T
  pass P
    vertex <<<
      uniform mat4 World;
      uniform vec4 v;
      void main() { gl_Position = World * v; /* open
    >>>
    pixel <<<
      uniform float f;
      #define G f
      vec4 Main(vec2 uv) { return vec4(G); }
      void main() { qv_FragColor = Main(qv_TexCoord0.xy); }
    >>>
  end
end
