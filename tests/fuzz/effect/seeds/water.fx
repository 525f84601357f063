# The water surface. Each vertex carries where the refracted view ray meets the bed
# picture (Tu, Tv) and, in its alpha, how much of the sky the surface reflects: 253/255
# for a grazing view, 0 looking straight down. The first technique mixes the bed with a
# reflection from the cube map; the last one, which every device runs, shows the bed alone.
effect 1

parameter matrix  mID
parameter matrix  mENV
parameter texture tFLR
parameter texture tCAU
parameter cube    tENV

technique Reflect
  requires vs_2_0 ps_2_0 cubemap
  pass Surface
    state CULLMODE NONE
    state ALPHABLENDENABLE FALSE
    state LIGHTING FALSE
    sampler tFLR ADDRESSU CLAMP
    sampler tFLR ADDRESSV CLAMP
    sampler tFLR MINFILTER LINEAR
    sampler tFLR MAGFILTER LINEAR
    sampler tENV MINFILTER LINEAR
    sampler tENV MAGFILTER LINEAR
    vertex <<<
      uniform mat4 World;
      uniform mat4 View;
      uniform mat4 WorldViewProjection;
      uniform mat4 mENV;
      out vec2 vBed;
      out vec3 vReflect;
      out float vAlpha;
      void main() {
        vec4 world = World * vec4(qv_Position, 1.0);
        gl_Position = WorldViewProjection * vec4(qv_Position, 1.0);
        // Camera-space reflection of the view ray, turned into the cube map by mENV.
        vec3 eyeRay = normalize((View * world).xyz);
        vec3 normal = normalize((View * (World * vec4(qv_Normal, 0.0))).xyz);
        vReflect = (mENV * vec4(reflect(eyeRay, normal), 1.0)).xyz;
        vBed = qv_TexCoord0;
        vAlpha = qv_Diffuse.a;
      }
    >>>
    pixel <<<
      uniform sampler2D tFLR;
      uniform samplerCube tENV;
      in vec2 vBed;
      in vec3 vReflect;
      in float vAlpha;
      void main() {
        vec3 bed = texture(tFLR, vBed).rgb;
        vec3 sky = texture(tENV, vReflect).rgb;
        qv_FragColor = vec4(mix(bed, sky, vAlpha), 1.0);
      }
    >>>
  end
end

technique Bed
  pass Surface
    state CULLMODE NONE
    state ALPHABLENDENABLE FALSE
    state LIGHTING FALSE
    sampler tFLR ADDRESSU CLAMP
    sampler tFLR ADDRESSV CLAMP
    sampler tFLR MINFILTER LINEAR
    sampler tFLR MAGFILTER LINEAR
    vertex <<<
      uniform mat4 WorldViewProjection;
      out vec2 vBed;
      out float vAlpha;
      void main() {
        gl_Position = WorldViewProjection * vec4(qv_Position, 1.0);
        vBed = qv_TexCoord0;
        vAlpha = qv_Diffuse.a;
      }
    >>>
    pixel <<<
      uniform sampler2D tFLR;
      in vec2 vBed;
      in float vAlpha;
      void main() {
        // Without a sky to reflect, grazing views only brighten a little.
        vec3 bed = texture(tFLR, vBed).rgb;
        qv_FragColor = vec4(mix(bed, vec3(0.75, 0.85, 0.95), vAlpha * 0.35), 1.0);
      }
    >>>
  end
end
